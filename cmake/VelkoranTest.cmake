# velkoran_add_test(NAME SOURCES... [LIBS libs...])
# Builds one GoogleTest program and registers each of its tests with CTest.
include_guard(GLOBAL)

function(velkoran_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    find_package(GTest REQUIRED)
    include(GoogleTest)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        VELKORAN_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "VELKORAN_CLI=$<TARGET_FILE:velkoran-cli>")
endfunction()
