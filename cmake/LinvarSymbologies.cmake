# SPDX-License-Identifier: BSD-3-Clause
# linvar_symbology_rows(<var>): the rows of the symbology table (src/lib/core/symbologytable_p.h)
# as items "TypeId:type value:Engine", in order, read from each row's first line. The table
# becomes a configure dependency, so that a new row is seen by the next build.
function(linvar_symbology_rows var)
    set(table ${PROJECT_SOURCE_DIR}/src/lib/core/symbologytable_p.h)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
    file(READ ${table} text)
    set(row_start "X\\(([A-Za-z0-9]+), ([1-9][0-9]*), [A-Za-z0-9]+, [0-9a-fA-Fx]+, ([A-Za-z]+),")
    string(REGEX MATCHALL "${row_start}" rows "${text}")
    set(out)
    foreach(row IN LISTS rows)
        string(REGEX REPLACE "${row_start}" "\\1:\\2:\\3" item "${row}")
        list(APPEND out ${item})
    endforeach()
    set(${var} ${out} PARENT_SCOPE)
endfunction()
