# End-to-end tests of build/zeb on damaged PAF files; included from this folder's CMakeLists.txt.
if(TARGET zeb AND TARGET worked_example_family)
  add_executable(damaged_data_e2e_test damaged_data_e2e_test.cc)
  target_link_libraries(damaged_data_e2e_test
                        PRIVATE pty_session worked_example_family GTest::gtest_main)
  target_compile_definitions(damaged_data_e2e_test PRIVATE ZEB_BINARY="$<TARGET_FILE:zeb>")
  add_dependencies(damaged_data_e2e_test zeb)
  gtest_discover_tests(damaged_data_e2e_test TEST_PREFIX "damaged_data_e2e."
                       PROPERTIES TIMEOUT 60)
endif()
