# builder_add_test(<name> SOURCES <files...> [LABEL unit|peer|gui] [TIMEOUT <s>])
# Builds one QtTest executable against buildercore and the device simulators
# and registers it with CTest, headless and with an isolated settings folder.
# Qt6::Test hands every user its build and source folders as absolute paths
# in compile definitions. ccache hashes them, so a checkout in another folder
# missed every test object. The build folder QFINDTESTDATA needs (ccache hands
# the compiler source paths relative to it) is read at run time instead.
set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS
    QT_TESTLIB_LIB "QT_TESTCASE_BUILDDIR=TestBuildFolder::path()")
add_library(buildertest_pch OBJECT "${PROJECT_SOURCE_DIR}/cmake/pch_stub.cpp")
target_link_libraries(buildertest_pch PRIVATE buildercore Qt6::Test)
# Under the sanitizers the tests' own code compiles unoptimised: the library
# they drive keeps its optimisation, and a test source took three times as long
# to compile at -O1, for code that mostly calls into the library.
set(BUILDER_TEST_OPTIONS "")
if(BUILDER_ASAN)
    set(BUILDER_TEST_OPTIONS -O0)
endif()
target_compile_options(buildertest_pch PRIVATE ${BUILDER_TEST_OPTIONS})
target_precompile_headers(buildertest_pch PRIVATE "${PROJECT_SOURCE_DIR}/cmake/pch.h" <QTest> <QSignalSpy>
    "${PROJECT_SOURCE_DIR}/tests/support/TestBuildFolder.h")

function(builder_add_test name)
    cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES" ${ARGN})
    if(NOT T_LABEL)
        set(T_LABEL unit)
    endif()
    # A hang's guard, not a check of speed: under the sanitizers on a busy
    # 2-core machine the slowest tests took over 120 s.
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE buildercore builderpeers Qt6::Test)
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_precompile_headers(${name} REUSE_FROM buildertest_pch)
    target_compile_options(${name} PRIVATE ${BUILDER_TEST_OPTIONS})
    # Each test source includes its own moc output. AUTOMOC ran moc with the
    # target's include paths, and moc then preprocessed every header down to
    # the standard library: as long as compiling the test. A test class needs
    # nothing of its headers to be moc'ed, so moc reads the source alone.
    # No test has a form of its own either.
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
    set(_moc_dir "${CMAKE_CURRENT_BINARY_DIR}/${name}_moc")
    foreach(_src IN LISTS T_SOURCES)
        get_filename_component(_src_name "${_src}" NAME_WE)
        get_filename_component(_src_path "${_src}" ABSOLUTE)
        set(_moc "${_moc_dir}/${_src_name}.moc")
        add_custom_command(OUTPUT "${_moc}"
            COMMAND Qt6::moc -o "${_moc}" "${_src_path}"
            DEPENDS "${_src_path}" Qt6::moc
            COMMENT "moc ${_src_name}.cpp"
            VERBATIM)
        target_sources(${name} PRIVATE "${_moc}")
    endforeach()
    target_include_directories(${name} PRIVATE "${_moc_dir}")
    add_test(NAME ${name} COMMAND ${name})
    set(_home "${CMAKE_BINARY_DIR}/test-home/${name}")
    set_tests_properties(${name} PROPERTIES
        LABELS ${T_LABEL}
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;XDG_CONFIG_HOME=${_home}/config;HOME=${_home};QT_QUICK_CONTROLS_STYLE=Basic;BUILDER_BUILD_DIR=${CMAKE_BINARY_DIR}"
        FIXTURES_REQUIRED builder_test_home)
endfunction()

# Every run starts from empty settings folders.
add_test(NAME clean_test_home
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${CMAKE_BINARY_DIR}/test-home")
set_tests_properties(clean_test_home PROPERTIES FIXTURES_SETUP builder_test_home LABELS unit)
