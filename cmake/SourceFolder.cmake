# Adds every class of the calling folder (header, source, form) to buildercore
# and puts the folder on its public include path.
function(builder_add_folder)
    file(GLOB _files CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.ui")
    list(FILTER _files EXCLUDE REGEX "/main\\.cpp$")
    target_sources(buildercore PRIVATE ${_files})
    target_include_directories(buildercore PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
endfunction()

# The globs add new files on the next configure, but Ninja reruns a target's
# moc/uic step only when a file it read before changes, so a new form or
# Q_OBJECT class would be missed in an existing build tree. When the target's
# source list changed, drop the step's stamp so it runs again.
function(builder_refresh_autogen target)
    get_target_property(_sources ${target} SOURCES)
    get_target_property(_bin ${target} BINARY_DIR)
    string(REPLACE ";" "\n" _sources "${_sources}")
    set(_list "${_bin}/${target}-sources.txt")
    set(_old "")
    if(EXISTS "${_list}")
        file(READ "${_list}" _old)
    endif()
    if(NOT _old STREQUAL _sources)
        file(WRITE "${_list}" "${_sources}")
        file(REMOVE "${_bin}/${target}_autogen/timestamp")
    endif()
endfunction()
