# SPDX-License-Identifier: BSD-3-Clause
# zxing-cpp, the reader of liblinvarscanner and one of liblinvar's writers, as the target
# ZXing::ZXing: release 2.3 or newer. The system's when it is new enough (its CMake package, or
# pkg-config's "zxing"), else the pinned release built here from source as a static,
# position-independent library whose symbols stay inside each Linvar library, so that an
# application may load another zxing-cpp (Debian 12's 1.4, say) beside Linvar.
#
# LINVAR_ZXING: AUTO (the system's if new enough, else the pinned release), SYSTEM or BUNDLED.
# Offline, point FETCHCONTENT_SOURCE_DIR_ZXING at an unpacked copy of the pinned release.
set(LINVAR_ZXING_MINIMUM 2.3)
set(LINVAR_ZXING AUTO CACHE STRING "Which zxing-cpp to use: AUTO, SYSTEM or BUNDLED")
set_property(CACHE LINVAR_ZXING PROPERTY STRINGS AUTO SYSTEM BUNDLED)

include(FetchContent)
# The newest release, by its commit, so that the tag cannot move under a build.
FetchContent_Declare(zxing
    GIT_REPOSITORY https://github.com/zxing-cpp/zxing-cpp.git
    GIT_TAG 287c85df6f961c8efbfb5ffd736cd9457b8b890e # v3.1.1
    GIT_SHALLOW FALSE)

function(linvar_bundle_zxing)
    # zxing-cpp's own sources want C++20; none of our automoc, warnings or shared libraries.
    set(CMAKE_CXX_STANDARD 20)
    set(CMAKE_AUTOMOC OFF)
    set(BUILD_SHARED_LIBS OFF)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    set(CMAKE_DISABLE_FIND_PACKAGE_Doxygen ON)
    # The old writer: the new one needs sources these releases fetch separately.
    set(ZXING_WRITERS OLD CACHE STRING "" FORCE)
    set(ZXING_EXAMPLES OFF CACHE BOOL "" FORCE)
    set(ZXING_C_API OFF CACHE BOOL "" FORCE)
    set(ZXING_DEPENDENCIES LOCAL CACHE STRING "" FORCE)
    FetchContent_GetProperties(zxing)
    if(NOT zxing_POPULATED)
        FetchContent_Populate(zxing)
    endif()
    # EXCLUDE_FROM_ALL also keeps its install rules out of ours.
    add_subdirectory(${zxing_SOURCE_DIR} ${zxing_BINARY_DIR} EXCLUDE_FROM_ALL)
    file(STRINGS ${zxing_SOURCE_DIR}/core/CMakeLists.txt version_line REGEX "^project *\\(ZXing VERSION")
    string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" version "${version_line}")
    set(LINVAR_ZXING_VERSION ${version} PARENT_SCOPE)
endfunction()

set(LINVAR_ZXING_VERSION "")
if(NOT LINVAR_ZXING STREQUAL "BUNDLED")
    # Its CMake package claims compatibility within a major version only: ask for each. A static
    # zxing-cpp's package names the threads library without finding it.
    find_package(Threads REQUIRED)
    if(ZXing_DIR)
        # Found before: asked again for 3 first, a 2.x package would be refused and forgotten,
        # and a configure run again without the prefix that found it would look no further.
        find_package(ZXing CONFIG QUIET)
    else()
        find_package(ZXing 3 CONFIG QUIET)
        if(NOT ZXing_FOUND)
            find_package(ZXing ${LINVAR_ZXING_MINIMUM} CONFIG QUIET)
        endif()
    endif()
    if(ZXing_FOUND AND ZXing_VERSION VERSION_LESS LINVAR_ZXING_MINIMUM)
        set(ZXing_FOUND FALSE)
    endif()
    if(ZXing_FOUND)
        set(LINVAR_ZXING_VERSION ${ZXing_VERSION})
    else()
        find_package(PkgConfig REQUIRED)
        pkg_check_modules(ZXING QUIET IMPORTED_TARGET zxing>=${LINVAR_ZXING_MINIMUM})
        if(ZXING_FOUND)
            add_library(ZXing::ZXing INTERFACE IMPORTED)
            target_link_libraries(ZXing::ZXing INTERFACE PkgConfig::ZXING)
            set(LINVAR_ZXING_VERSION ${ZXING_VERSION})
        endif()
    endif()
    if(NOT LINVAR_ZXING_VERSION AND LINVAR_ZXING STREQUAL "SYSTEM")
        message(FATAL_ERROR "No zxing-cpp ${LINVAR_ZXING_MINIMUM} or newer found (LINVAR_ZXING=SYSTEM)")
    endif()
endif()
if(LINVAR_ZXING_VERSION)
    message(STATUS "zxing-cpp ${LINVAR_ZXING_VERSION}: the system's")
else()
    linvar_bundle_zxing()
    message(STATUS "zxing-cpp ${LINVAR_ZXING_VERSION}: built here from source")
endif()

# The sources name zxing-cpp's headers as its build tree and pkg-config file put them
# (<BitMatrix.h>); an installed CMake package reaches them only as <ZXing/BitMatrix.h>.
get_target_property(zxing_include_dirs ZXing::ZXing INTERFACE_INCLUDE_DIRECTORIES)
foreach(dir IN LISTS zxing_include_dirs)
    if(EXISTS ${dir}/ZXing/BitMatrix.h)
        set_property(TARGET ZXing::ZXing APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${dir}/ZXing)
    endif()
endforeach()

# A static zxing-cpp becomes part of each library that links it; none of its symbols may be
# exported from there, or they would take the place of another zxing-cpp's in the process.
get_target_property(zxing_target ZXing::ZXing ALIASED_TARGET)
if(NOT zxing_target)
    set(zxing_target ZXing::ZXing)
endif()
get_target_property(zxing_type ${zxing_target} TYPE)
if(zxing_type STREQUAL "STATIC_LIBRARY")
    set_property(TARGET ${zxing_target} APPEND PROPERTY INTERFACE_LINK_OPTIONS "LINKER:--exclude-libs,libZXing.a")
endif()
