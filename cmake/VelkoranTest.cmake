# velkoran_add_test(NAME SOURCES... [LIBS libs...])
# Builds one GoogleTest program and registers each of its tests with CTest.
# Tests include the shared helpers of tests/ by their plain names.
include_guard(GLOBAL)

function(velkoran_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    find_package(GTest REQUIRED)
    include(GoogleTest)
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "VELKORAN_CLI=$<TARGET_FILE:velkoran-cli>")
endfunction()

# velkoran_add_gui_test(NAME SOURCES... [LIBS libs...])
# A test program for windows: runs offscreen with a QApplication and the
# platform fake available.
function(velkoran_add_gui_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    find_package(GTest REQUIRED)
    include(GoogleTest)
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/QtTestMain.cpp)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test GTest::gtest)
    target_compile_definitions(${name} PRIVATE
        VELKORAN_HELP_FILE="${PROJECT_SOURCE_DIR}/resources/help/VELKORAN.HLP")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
