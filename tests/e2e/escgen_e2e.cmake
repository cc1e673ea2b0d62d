# End-to-end tests of build/escgen; included from this folder's CMakeLists.txt.
add_executable(escgen_e2e_test escgen_e2e_test.cc)
target_link_libraries(escgen_e2e_test PRIVATE pty_session GTest::gtest_main)
target_compile_definitions(escgen_e2e_test PRIVATE ESCGEN_BINARY="$<TARGET_FILE:escgen>")
add_dependencies(escgen_e2e_test escgen)
gtest_discover_tests(escgen_e2e_test TEST_PREFIX "escgen_e2e." PROPERTIES TIMEOUT 60)
