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
