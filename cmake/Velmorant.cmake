include(GNUInstallDirs)
# A library the application loads at run time goes here:
#   install(TARGETS <library> LIBRARY DESTINATION ${VELMORANT_INSTALL_LIBRARYDIR})
# and, in the build folder, at the same path from the program's folder (see velmorant_webengine).
set(VELMORANT_INSTALL_LIBRARYDIR ${CMAKE_INSTALL_LIBDIR}/velmorant)

# Precompiled headers: the Qt, QCoro and standard headers the libraries use most, compiled once
# per build folder by velmorant_pch and reused by every library (REUSE_FROM needs the same flags,
# so both carry the same options and Qt modules). Only outside headers belong here: a change to
# one of ours would rebuild everything.
set(VELMORANT_PCH_HEADERS
    <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QJsonArray>
    <QJsonDocument> <QJsonObject> <QJsonValue> <QList> <QObject> <QPointer> <QRegularExpression>
    <QSaveFile> <QString> <QStringList> <QTimeZone> <QTimer> <QUrl> <QVariant> <QCoroTask>
    <algorithm> <array> <chrono> <cmath> <coroutine> <cstdint> <exception> <functional> <limits>
    <map> <memory> <optional> <set> <stdexcept> <string> <utility> <variant> <vector>)
# The tests add GoogleTest and the Qt classes they use for fixtures.
set(VELMORANT_TEST_PCH_HEADERS ${VELMORANT_PCH_HEADERS} <QTemporaryDir> <gtest/gtest.h>)
# The interface adds the widgets (their module's define makes a header of its own).
set(VELMORANT_UI_PCH_HEADERS ${VELMORANT_PCH_HEADERS} <QApplication> <QBoxLayout> <QIcon> <QLabel> <QPalette>
    <QPushButton> <QWidget>)
set(VELMORANT_UI_TEST_PCH_HEADERS ${VELMORANT_UI_PCH_HEADERS} <QTemporaryDir> <gtest/gtest.h>)

# The target whose precompiled header others reuse, compiled with their options.
function(velmorant_add_pch_target name)
    cmake_parse_arguments(ARG "" "" "DEPS;HEADERS;OPTIONS" ${ARGN})
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    file(WRITE ${stub} "")
    add_library(${name} OBJECT ${stub})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_compile_options(${name} PRIVATE ${ARG_OPTIONS})
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

# Unity builds (presets asan and fuzz) compile several files of a target as one, so two files may
# not define the same name at file scope. Files with a logger of their own (`const Log log(...)`)
# are compiled alone; any other clash is a name to make specific to its file.
function(velmorant_keep_file_loggers_apart sources)
    if(NOT CMAKE_UNITY_BUILD)
        return()
    endif()
    foreach(source ${sources})
        if(source MATCHES "\\.cpp$")
            file(STRINGS ${source} logger REGEX "^(static )?const Log log\\(")
            if(logger)
                set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endif()
    endforeach()
endfunction()

# Test files are full of file-local helpers with common names (now, at, draft...). In unity builds a
# test file joins a batch only if everything after its includes sits in a namespace named for the
# file (FooBarTest.cpp: `namespace foo_bar_test {`); any other test file is compiled alone.
function(velmorant_keep_test_files_apart sources)
    if(NOT CMAKE_UNITY_BUILD)
        return()
    endif()
    set(alone 0)
    foreach(source ${sources})
        get_filename_component(stem ${source} NAME_WE)
        string(REGEX REPLACE "([A-Z])([A-Z][a-z])" "\\1_\\2" wrapper ${stem})
        string(REGEX REPLACE "([a-z0-9])([A-Z])" "\\1_\\2" wrapper ${wrapper})
        string(TOLOWER ${wrapper} wrapper)
        file(STRINGS ${source} wrapped REGEX "^namespace ${wrapper} {$")
        if(NOT wrapped)
            set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            math(EXPR alone "${alone} + 1")
        endif()
    endforeach()
    if(alone)
        list(LENGTH sources count)
        list(GET sources 0 first)
        get_filename_component(folder ${first} DIRECTORY)
        get_filename_component(folder ${folder} NAME)
        message(STATUS "tests/${folder}: ${alone} of ${count} files outside unity batches (no namespace named for the file)")
    endif()
endfunction()

# velmorant_add_library(NAME folder [PCH target] DEPS ...): one static library per source folder.
# Sources are globbed so that adding a file needs no edit here.
function(velmorant_add_library name folder)
    cmake_parse_arguments(ARG "" "PCH" "DEPS" ${ARGN})
    if(NOT ARG_PCH)
        set(ARG_PCH velmorant_pch)
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
    if(NOT sources)
        # A folder not filled yet still gives a library, so dependents can name it.
        set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
        file(WRITE ${stub} "")
        set(sources ${stub})
    endif()
    velmorant_keep_file_loggers_apart("${sources}")
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wpedantic)
    target_precompile_headers(${name} REUSE_FROM ${ARG_PCH})
endfunction()

# Whether this build runs under AddressSanitizer (presets asan and fuzz).
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*address")
    set(VELMORANT_SANITIZED ON)
else()
    set(VELMORANT_SANITIZED OFF)
endif()

# velmorant_add_tests(NAME folder SUPPORT lib [MAIN objects] [PCH target] [WEB_ENGINE] [SERIAL] DEPS ...):
# one GoogleTest binary per test folder, linking the library under test and the test support of
# its layer, nothing above it. Every test is discovered into CTest with a time-out (60 s unless
# TIMEOUT says; three times as long under the sanitizers, which slow the interface down that much
# on a loaded machine) and the folder as its label. WEB_ENGINE: its tests start Qt WebEngine, whose
# Chromium frees some objects through a base type of another size; AddressSanitizer is told not to
# stop on that in these processes only. SERIAL: each of its tests runs with no other test beside it.
function(velmorant_add_tests name folder)
    cmake_parse_arguments(ARG "WEB_ENGINE;SERIAL" "SUPPORT;MAIN;PCH;TIMEOUT" "DEPS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 60)
    endif()
    set(extra_properties "")
    if(ARG_SERIAL)
        list(APPEND extra_properties RUN_SERIAL TRUE)
    endif()
    if(VELMORANT_SANITIZED)
        math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 3")
        if(ARG_WEB_ENGINE)
            list(APPEND extra_properties ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0")
        endif()
    endif()
    if(NOT ARG_MAIN)
        set(ARG_MAIN velmorant_test_main)
    endif()
    if(NOT ARG_PCH)
        set(ARG_PCH velmorant_test_pch)
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    if(NOT sources)
        return()
    endif()
    velmorant_keep_test_files_apart("${sources}")
    add_executable(${name} ${sources} $<TARGET_OBJECTS:${ARG_MAIN}>)
    target_link_libraries(${name} PRIVATE ${ARG_SUPPORT} ${ARG_DEPS})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
    target_precompile_headers(${name} REUSE_FROM ${ARG_PCH})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${folder}
            ${extra_properties})
endfunction()
