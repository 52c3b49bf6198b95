# Compiler settings shared by every target of the project.
add_library(dorvelin_common INTERFACE)
target_compile_features(dorvelin_common INTERFACE cxx_std_20)
target_compile_options(dorvelin_common INTERFACE -Wall -Wextra -Wpedantic)
if(DORVELIN_WERROR)
    target_compile_options(dorvelin_common INTERFACE -Werror)
endif()
target_compile_definitions(dorvelin_common INTERFACE
    QT_NO_KEYWORDS
    QT_USE_QSTRINGBUILDER
    DORVELIN_VERSION="${PROJECT_VERSION}")
if(DORVELIN_ASAN OR DORVELIN_FUZZ)
    # Undefined behaviour stops the run like a memory error, so no finding scrolls past.
    target_compile_options(dorvelin_common INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    target_link_options(dorvelin_common INTERFACE -fsanitize=address,undefined)
endif()
if(DORVELIN_FUZZ)
    target_compile_options(dorvelin_common INTERFACE -fsanitize=fuzzer-no-link)
endif()

# The program's own code turns no byte string into text unnoticed: every literal says its encoding. The
# tests keep the shorter spelling.
function(dorvelin_production_target name)
    target_compile_definitions(${name} PRIVATE QT_NO_CAST_FROM_ASCII)
endfunction()

# A library per source folder: every .cpp/.h in the folder belongs to it, but those named after EXCLUDE.
function(dorvelin_folder_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXCLUDE")
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(excluded ${arg_EXCLUDE})
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    endforeach()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC dorvelin_common)
    dorvelin_production_target(${name})
endfunction()
