# SPDX-License-Identifier: BSD-3-Clause
# linvar_target_warnings(TARGET...): the warnings Linvar's own code is built with. Set per
# target, so that a project that adds Linvar's directory keeps its own flags.
function(linvar_target_warnings)
    foreach(target IN LISTS ARGN)
        target_compile_options(${target} PRIVATE -Wall -Wextra)
    endforeach()
endfunction()
