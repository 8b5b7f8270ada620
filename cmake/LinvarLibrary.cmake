# SPDX-License-Identifier: BSD-3-Clause
include(GenerateExportHeader)

# linvar_add_library(TARGET EXPORT_NAME NAME HEADER_DIR DIR [COMPONENT NAME]
#                    [PC_REQUIRES MODULE...] HEADERS HEADER... FILES FILE...)
#
# A shared library Linvar::NAME from HEADERS and FILES (paths relative to the calling
# directory). HEADERS are its API, named one by one: installed under include/DIR (next to the
# generated TARGET_export.h) and, in the build tree, reached through forwarding headers in
# PROJECT_BINARY_DIR/include/DIR. FILES are the sources and the private (_p.h) headers; a
# header among them that is not private is an error, so that nothing becomes API unlisted or
# stays out of it unnoticed. The folders of both are private include paths; targets that
# need private headers ask for them with linvar_use_private_headers(). The library joins the
# CMake package in the export set of COMPONENT (none: the package's main export set) and gets a
# pkg-config file named after the target. The pkg-config file names no private dependencies:
# the library is shared, and zxing-cpp's flags would put its generic header names (Result.h,
# Error.h) on every consumer's include path.
function(linvar_add_library target)
    cmake_parse_arguments(ARG "" "EXPORT_NAME;HEADER_DIR;COMPONENT" "PC_REQUIRES;HEADERS;FILES" ${ARGN})
    set(public_headers ${ARG_HEADERS})
    foreach(file IN LISTS ARG_FILES)
        if(file MATCHES "\\.h$" AND NOT file MATCHES "_p\\.h$")
            message(FATAL_ERROR "${target}: ${file} is neither private (_p.h) nor listed in HEADERS")
        endif()
    endforeach()
    foreach(header IN LISTS public_headers)
        if(header MATCHES "_p\\.h$")
            message(FATAL_ERROR "${target}: the private header ${header} is listed in HEADERS")
        endif()
    endforeach()

    add_library(${target} SHARED ${ARG_HEADERS} ${ARG_FILES})
    add_library(Linvar::${ARG_EXPORT_NAME} ALIAS ${target})
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME ${target}${LINVAR_NAME_SUFFIX}
        VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR} EXPORT_NAME ${ARG_EXPORT_NAME})
    linvar_target_warnings(${target})

    set(source_dirs)
    foreach(file IN LISTS ARG_HEADERS ARG_FILES)
        get_filename_component(dir ${CMAKE_CURRENT_SOURCE_DIR}/${file} DIRECTORY)
        list(APPEND source_dirs ${dir})
    endforeach()
    list(REMOVE_DUPLICATES source_dirs)
    target_include_directories(${target} PRIVATE ${source_dirs})
    set_property(TARGET ${target} PROPERTY LINVAR_SOURCE_DIRS ${source_dirs})

    # The build tree's include directory mirrors the installed one, so that code inside the
    # project sees the API as consumers do. Its own code may also name a header without the
    # folder ("abstractbarcode.h"), hence the second directory.
    set(include_root ${PROJECT_BINARY_DIR}/include)
    set(include_dir ${include_root}/${ARG_HEADER_DIR})
    foreach(header IN LISTS public_headers)
        get_filename_component(name ${header} NAME)
        set(LINVAR_FORWARDED_HEADER ${CMAKE_CURRENT_SOURCE_DIR}/${header})
        configure_file(${PROJECT_SOURCE_DIR}/cmake/forward.h.in ${include_dir}/${name} @ONLY)
    endforeach()
    target_include_directories(${target} PUBLIC
        $<BUILD_INTERFACE:${include_root}>
        $<BUILD_INTERFACE:${include_dir}>
        $<INSTALL_INTERFACE:${LINVAR_INCLUDE_DIR}>)

    # Private functions and classes that only the tests (and the benchmarks and fuzzers, which
    # link the tests' support library) call are marked TARGET_AUTOTEST_EXPORT: exported in
    # builds that have those, hidden in every other, so that a release library exports no
    # test-only symbol (scripts/check-exports.sh).
    string(TOUPPER ${target} macro_base)
    if(LINVAR_BUILD_TESTS OR LINVAR_BUILD_BENCHMARKS OR LINVAR_BUILD_FUZZERS)
        set(autotest_export "#define ${macro_base}_AUTOTEST_EXPORT ${macro_base}_EXPORT\n")
    else()
        set(autotest_export "#define ${macro_base}_AUTOTEST_EXPORT\n")
    endif()
    generate_export_header(${target} EXPORT_FILE_NAME ${include_dir}/${target}_export.h
        CUSTOM_CONTENT_FROM_VARIABLE autotest_export)

    set(export_set ${LINVAR_PACKAGE}${ARG_COMPONENT}Targets)
    install(TARGETS ${target} EXPORT ${export_set}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${public_headers} ${include_dir}/${target}_export.h
        DESTINATION ${LINVAR_INCLUDE_DIR}/${ARG_HEADER_DIR})
    set_property(GLOBAL APPEND PROPERTY LINVAR_EXPORT_SETS ${export_set})
    set_property(GLOBAL APPEND PROPERTY LINVAR_PUBLIC_HEADERS ${include_dir}/${target}_export.h)
    foreach(header IN LISTS public_headers)
        set_property(GLOBAL APPEND PROPERTY LINVAR_PUBLIC_HEADERS ${CMAKE_CURRENT_SOURCE_DIR}/${header})
    endforeach()

    set(PC_NAME lib${target})
    set(PC_LIBRARY ${target}${LINVAR_NAME_SUFFIX})
    set(PC_INCLUDEDIR ${LINVAR_INCLUDE_DIR})
    list(JOIN ARG_PC_REQUIRES " " PC_REQUIRES)
    file(RELATIVE_PATH PC_RELATIVE_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
    set(pc_file ${CMAKE_CURRENT_BINARY_DIR}/${target}${LINVAR_NAME_SUFFIX}.pc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/linvar.pc.in ${pc_file} @ONLY)
    install(FILES ${pc_file} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

# linvar_use_private_headers(TARGET LIBRARY...): lets TARGET include the private (_p.h) headers of
# the Linvar libraries named, for tests and in-tree tools that reach past the API.
function(linvar_use_private_headers target)
    foreach(library IN LISTS ARGN)
        get_target_property(dirs ${library} LINVAR_SOURCE_DIRS)
        target_include_directories(${target} PRIVATE ${dirs})
    endforeach()
endfunction()

# linvar_install_package(): the CMake package, one export set per component, after every
# library has been added. The config file finds each component's dependencies only when asked.
function(linvar_install_package)
    get_property(export_sets GLOBAL PROPERTY LINVAR_EXPORT_SETS)
    foreach(export_set IN LISTS export_sets)
        install(EXPORT ${export_set} NAMESPACE Linvar:: DESTINATION ${LINVAR_CMAKE_DIR})
    endforeach()
    set(config ${PROJECT_BINARY_DIR}/${LINVAR_PACKAGE}Config.cmake)
    set(version ${PROJECT_BINARY_DIR}/${LINVAR_PACKAGE}ConfigVersion.cmake)
    configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/LinvarConfig.cmake.in ${config}
        INSTALL_DESTINATION ${LINVAR_CMAKE_DIR})
    write_basic_package_version_file(${version} COMPATIBILITY SameMajorVersion)
    install(FILES ${config} ${version} DESTINATION ${LINVAR_CMAKE_DIR})
endfunction()

# linvar_install_rpath(TARGET INSTALL_DIR): a run path from INSTALL_DIR to the libraries,
# relative to the installed TARGET itself ($ORIGIN), so that it runs from any prefix without
# LD_LIBRARY_PATH. An INSTALL_DIR outside the prefix gets the libraries' absolute path.
function(linvar_install_rpath target install_dir)
    if(IS_ABSOLUTE ${install_dir})
        set(rpath ${CMAKE_INSTALL_FULL_LIBDIR})
    else()
        file(RELATIVE_PATH to_libdir /prefix/${install_dir} /prefix/${CMAKE_INSTALL_LIBDIR})
        set(rpath "$ORIGIN/${to_libdir}")
    endif()
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${rpath}")
endfunction()
