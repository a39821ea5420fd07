include(GoogleTest)

# brevand_add_test(NAME [QT_MAIN] SOURCES src... LIBS lib... [LABELS label...])
# One GoogleTest program; every test case becomes a CTest test, discovered when CTest runs.
# QT_MAIN gives the program a QCoreApplication and test-mode standard paths.
# Tests that need widgets carry the label "gui".
function(brevand_add_test name)
    cmake_parse_arguments(ARG "QT_MAIN" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_QT_MAIN)
        set(main brevand_qt_gtest_main)
    else()
        set(main GTest::gtest_main)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} brevand_test_support GTest::gmock ${main})
    set(properties ENVIRONMENT QT_QPA_PLATFORM=offscreen)
    if(ARG_LABELS)
        list(APPEND properties LABELS "${ARG_LABELS}")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ${properties})
endfunction()

# brevand_add_qtest(NAME SOURCES src... LIBS lib...): one Qt Test program (widget tests),
# run under the offscreen platform with the label "gui".
function(brevand_add_qtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} brevand_test_support Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS gui
        ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()
