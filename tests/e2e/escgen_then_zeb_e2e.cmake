# escgen and zeb run one after the other in one directory; included from this folder's
# CMakeLists.txt.
if(TARGET zeb AND TARGET escgen AND TARGET worked_example_family)
  add_executable(escgen_then_zeb_e2e_test escgen_then_zeb_e2e_test.cc)
  target_link_libraries(escgen_then_zeb_e2e_test PRIVATE pty_session worked_example_family GTest::gtest_main)
  target_compile_definitions(escgen_then_zeb_e2e_test PRIVATE ZEB_BINARY="$<TARGET_FILE:zeb>"
                                                              ESCGEN_BINARY="$<TARGET_FILE:escgen>")
  add_dependencies(escgen_then_zeb_e2e_test zeb escgen)
  gtest_discover_tests(escgen_then_zeb_e2e_test TEST_PREFIX "escgen_then_zeb_e2e."
                       PROPERTIES TIMEOUT 60)
endif()
