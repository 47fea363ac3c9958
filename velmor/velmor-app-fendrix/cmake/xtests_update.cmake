# update's clipboard x-test pumps SDL's events itself while xclip asks the
# process for its selection, as the runtime's loop would.
if(TARGET velmor_app_fendrix_xtests)
  target_link_libraries(velmor_app_fendrix_xtests PRIVATE SDL2::SDL2)
endif()
