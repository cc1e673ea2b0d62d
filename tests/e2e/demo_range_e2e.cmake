# Whole ranges of the demo database through build/zeb; included from this folder's CMakeLists.txt.
if(TARGET zeb AND TARGET demo_family)
  add_executable(demo_range_e2e_test demo_range_e2e_test.cc)
  target_link_libraries(demo_range_e2e_test PRIVATE pty_session zeb_program demo_family GTest::gtest_main)
  target_compile_definitions(demo_range_e2e_test PRIVATE ZEB_BINARY="$<TARGET_FILE:zeb>")
  add_dependencies(demo_range_e2e_test zeb)
  gtest_discover_tests(demo_range_e2e_test TEST_PREFIX "demo_range_e2e." PROPERTIES TIMEOUT 60)
endif()
