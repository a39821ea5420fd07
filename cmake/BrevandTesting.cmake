include(GoogleTest)

# Precompiled headers of the test programs, each set compiled once in its host (a support library
# of the tests) and reused by every program of its kind:
#   GTEST    GoogleTest and the standard library (host brevand_test_support);
#   QT_GTEST those and Qt Core, for the QT_MAIN programs (host brevand_qt_gtest_main);
#   QTEST    Qt Test, the widgets and the standard library, for the Qt Test programs (one host per
#            test folder, as their build folder is compiled into Qt Test's macros).
# A program reusing a set is compiled with its host's flags; GCC refuses a set that does not fit
# (-Winvalid-pch, an error here).
set(BREVAND_PCH_STD <algorithm> <filesystem> <functional> <memory> <optional> <string> <vector>)
set(BREVAND_PCH_GTEST ${BREVAND_PCH_STD} <gmock/gmock.h> <gtest/gtest.h>)
set(BREVAND_PCH_QT_GTEST ${BREVAND_PCH_GTEST} <QByteArray> <QCoreApplication> <QDateTime> <QDir>
    <QFile> <QFileInfo> <QJsonArray> <QJsonDocument> <QJsonObject> <QObject> <QStandardPaths>
    <QString> <QStringList> <QUrl> <QVariant>)
set(BREVAND_PCH_QTEST ${BREVAND_PCH_STD} <QApplication> <QLabel> <QLineEdit> <QPushButton>
    <QSignalSpy> <QString> <QTest> <QWidget>)

# GCC 12 reports libstdc++'s inlined string copies as out of bounds or overflowing (as in GCC bug
# 105329) in code compiled against a precompiled header, which loses the system-header status that
# silences them there; the test programs leave these two warnings out.
set(BREVAND_PCH_OPTIONS)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(BREVAND_PCH_OPTIONS -Wno-array-bounds -Wno-stringop-overflow)
endif()

# brevand_test_pch_host(TARGET GTEST|QT_GTEST|QTEST): TARGET compiles that set of headers.
function(brevand_test_pch_host target kind)
    target_precompile_headers(${target} PRIVATE ${BREVAND_PCH_${kind}})
    target_compile_options(${target} PRIVATE ${BREVAND_PCH_OPTIONS})
endfunction()

# brevand_reuse_test_pch(TARGET HOST): TARGET is compiled with the headers HOST precompiled.
function(brevand_reuse_test_pch target host)
    target_precompile_headers(${target} REUSE_FROM ${host})
    target_compile_options(${target} PRIVATE ${BREVAND_PCH_OPTIONS})
endfunction()

# brevand_add_test(NAME [QT_MAIN] [MOC] SOURCES src... LIBS lib... [LABELS label...])
# One GoogleTest program; every test case becomes a CTest test, discovered when CTest runs.
# QT_MAIN gives the program a QCoreApplication and test-mode standard paths; a program that links
# Qt takes it (its precompiled headers are Qt's). MOC runs moc on sources that declare QObjects.
# Tests that need widgets carry the label "gui".
function(brevand_add_test name)
    cmake_parse_arguments(ARG "QT_MAIN;MOC" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(ARG_QT_MAIN)
        set(main brevand_qt_gtest_main)
    else()
        set(main GTest::gtest_main)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} brevand_test_support GTest::gmock ${main})
    if(ARG_QT_MAIN)
        brevand_reuse_test_pch(${name} brevand_qt_gtest_main)
    else()
        brevand_reuse_test_pch(${name} brevand_test_support)
    endif()
    if(ARG_MOC)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
    set(properties ENVIRONMENT QT_QPA_PLATFORM=offscreen)
    if(ARG_LABELS)
        list(APPEND properties LABELS "${ARG_LABELS}")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ${properties})
endfunction()

# brevand_add_qtest(NAME SOURCES src... LIBS lib... PCH_FROM host): one Qt Test program (widget
# tests), run under the offscreen platform with the label "gui"; moc runs on its sources, and it
# reuses the QTEST headers of HOST (a library of its folder that links Qt6::Test and LIBS).
function(brevand_add_qtest name)
    cmake_parse_arguments(ARG "" "PCH_FROM" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} brevand_test_support Qt6::Test)
    brevand_reuse_test_pch(${name} ${ARG_PCH_FROM})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS gui
        ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()

# brevand_add_qtests_of_folder(PREFIX SUPPORT): every <name>_test.cpp of the calling folder as
# one Qt Test program PREFIX_<name>_test, each linking and reusing the headers of SUPPORT.
#   brevand_add_qtests_of_folder(ui ui_test_support) makes ui_detail_view_test, ...
function(brevand_add_qtests_of_folder prefix support)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    foreach(source IN LISTS sources)
        get_filename_component(name ${source} NAME_WE)
        string(REGEX REPLACE "_test$" "" name ${name})
        brevand_add_qtest(${prefix}_${name}_test SOURCES ${source} LIBS ${support}
                          PCH_FROM ${support})
    endforeach()
endfunction()
