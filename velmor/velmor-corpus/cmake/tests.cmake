# The reference reader's committed answers are read through the RON test support.
if(TARGET velmor_corpus_tests)
  target_link_libraries(velmor_corpus_tests PRIVATE platform_ron_testing)
endif()
