# Installs the build into a fresh prefix and checks the tree a desktop reads: the program, its desktop entry, the
# icon in the hicolor theme, the AppStream file and the worksheet background, each passing its validator.
# Called with -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=...
cmake_minimum_required(VERSION 3.25)

function(fail message)
    message(FATAL_ERROR "${message}")
endfunction()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    fail("cmake --install failed: ${result}")
endif()

set(desktop ${PREFIX}/share/applications/${APP_ID}.desktop)
set(metainfo ${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml)
set(png ${PREFIX}/share/icons/hicolor/256x256/apps/${APP_ID}.png)
set(svg ${PREFIX}/share/icons/hicolor/scalable/apps/${APP_ID}.svg)
foreach(path ${PREFIX}/bin/dorvelin ${PREFIX}/share/dorvelin/background.png ${desktop} ${metainfo} ${png} ${svg})
    if(NOT EXISTS ${path})
        fail("not installed: ${path}")
    endif()
endforeach()
if(IS_DIRECTORY ${PREFIX}/bin/dorvelin)
    fail("bin/dorvelin is not a program")
endif()

file(STRINGS ${desktop} entry)
foreach(line "Exec=dorvelin" "Icon=${APP_ID}" "Categories=Office;ProjectManagement;" "Type=Application"
        "Name=Dorvelin" "GenericName=Plantafel")
    if(NOT line IN_LIST entry)
        fail("${desktop} lacks \"${line}\"")
    endif()
endforeach()

# The PNG header holds width and height as 32-bit big-endian numbers at bytes 16 and 20.
file(READ ${png} size HEX OFFSET 16 LIMIT 8)
if(NOT size STREQUAL "0000010000000100")
    fail("the icon is not 256 x 256: ${size}")
endif()
file(READ ${svg} vector)
if(NOT vector MATCHES "<svg[^>]*viewBox=\"0 0 256 256\"")
    fail("the scalable icon is not an SVG of the icon")
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(APPSTREAMCLI appstreamcli REQUIRED)
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${desktop} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
    fail("desktop-file-validate: ${out}")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${metainfo}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
    fail("appstreamcli validate: ${out}")
endif()
message(STATUS "installed tree in ${PREFIX} is complete and valid")
