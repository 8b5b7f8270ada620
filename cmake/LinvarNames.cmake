# SPDX-License-Identifier: BSD-3-Clause
# Install names. A Qt 5 build keeps the plain names; a Qt 6 build adds "-qt6" or "Qt6" to every
# name that would otherwise collide, so that both can be installed into one prefix:
#
#                      Qt 5                      Qt 6
#   libraries          liblinvar.so              liblinvar-qt6.so
#   CMake package      Linvar                    LinvarQt6 (targets Linvar::Linvar, Linvar::Scanner)
#   pkg-config         linvar, linvarscanner     linvar-qt6, linvarscanner-qt6
#   headers            include/Linvar/...        include/LinvarQt6/Linvar/...
#   tool               linvar                    linvar-qt6
#   QML modules        Qt 5's QML directory      Qt 6's QML directory
if(LINVAR_QT_MAJOR EQUAL 5)
    set(LINVAR_NAME_SUFFIX "")
    set(LINVAR_PACKAGE Linvar)
    set(LINVAR_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR})
else()
    set(LINVAR_NAME_SUFFIX -qt${LINVAR_QT_MAJOR})
    set(LINVAR_PACKAGE LinvarQt${LINVAR_QT_MAJOR})
    set(LINVAR_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/${LINVAR_PACKAGE})
endif()
set(LINVAR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/${LINVAR_PACKAGE})
set(LINVAR_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${LINVAR_PACKAGE})

# The QML import directory below the prefix defaults to Qt's own, relative to Qt's prefix, so
# that an install into Qt's prefix lands where Qt looks and other prefixes mirror it.
function(linvar_default_qml_dir out)
    set(dir ${CMAKE_INSTALL_LIBDIR}/qt${LINVAR_QT_MAJOR}/qml)
    if(TARGET Qt${LINVAR_QT_MAJOR}::qmake)
        get_target_property(qmake Qt${LINVAR_QT_MAJOR}::qmake LOCATION)
        execute_process(COMMAND ${qmake} -query QT_INSTALL_QML
            OUTPUT_VARIABLE qml OUTPUT_STRIP_TRAILING_WHITESPACE)
        execute_process(COMMAND ${qmake} -query QT_INSTALL_PREFIX
            OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(qml AND prefix)
            file(RELATIVE_PATH dir ${prefix} ${qml})
            if(dir MATCHES "^\\.\\.")
                set(dir ${qml}) # outside Qt's prefix: only the absolute path means Qt's own
            endif()
        endif()
    endif()
    set(${out} ${dir} PARENT_SCOPE)
endfunction()
# Needs Qt found.
if(NOT DEFINED CACHE{LINVAR_QML_INSTALL_DIR})
    linvar_default_qml_dir(linvar_qml_dir)
    set(LINVAR_QML_INSTALL_DIR ${linvar_qml_dir} CACHE PATH
        "QML import directory, relative to the prefix (default: the Qt's own)")
endif()
