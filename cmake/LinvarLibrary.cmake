# linvar_add_library(TARGET ALIAS HEADER_DIR PKGCONFIG_REQUIRES DIRS...)
# A shared library from every .cpp in DIRS, with a generated export header, its public headers
# (every .h but the *_p.h ones) installed under include/HEADER_DIR, an entry in the Linvar
# CMake package and a pkg-config file named after the target.
function(linvar_add_library target alias header_dir pc_requires)
    set(sources)
    set(headers)
    foreach(dir IN LISTS ARGN)
        file(GLOB dir_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
        file(GLOB dir_headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
        list(APPEND sources ${dir_sources})
        list(APPEND headers ${dir_headers})
    endforeach()
    set(public_headers ${headers})
    list(FILTER public_headers EXCLUDE REGEX "_p\\.h$")

    add_library(${target} SHARED ${sources} ${headers})
    add_library(Linvar::${alias} ALIAS ${target})
    set_target_properties(${target} PROPERTIES
        VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR} EXPORT_NAME ${alias})
    set(export_dir ${CMAKE_CURRENT_BINARY_DIR}/export)
    # Private classes that the tests use are marked TARGET_AUTOTEST_EXPORT: exported, but their
    # headers are not installed, so they are no part of the API.
    string(TOUPPER ${target} macro_base)
    set(autotest_export "#define ${macro_base}_AUTOTEST_EXPORT ${macro_base}_EXPORT\n")
    generate_export_header(${target} EXPORT_FILE_NAME ${export_dir}/${target}_export.h
        CUSTOM_CONTENT_FROM_VARIABLE autotest_export)
    target_include_directories(${target} PUBLIC
        $<BUILD_INTERFACE:${export_dir}>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    foreach(dir IN LISTS ARGN)
        target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/${dir}>)
    endforeach()

    install(TARGETS ${target} EXPORT LinvarTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${public_headers} ${export_dir}/${target}_export.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${header_dir})

    set(PC_NAME lib${target})
    set(PC_REQUIRES ${pc_requires})
    file(RELATIVE_PATH PC_RELATIVE_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/linvar.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.pc @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
