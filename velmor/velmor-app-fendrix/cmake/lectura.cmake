# The reading's end-to-end test computes a real chart with the engine and
# annotates its facts with the corpus's distilled profiles (tests only); the
# benchmark reads the same chart, from the model's shared records.
if(TARGET velmor_app_fendrix_tests)
  target_link_libraries(velmor_app_fendrix_tests PRIVATE velmor_engine velmor_corpus)
endif()
if(TARGET velmor_app_fendrix_bench)
  target_link_libraries(velmor_app_fendrix_bench PRIVATE velmor_engine velmor_corpus velmor_model_testkit)
endif()
