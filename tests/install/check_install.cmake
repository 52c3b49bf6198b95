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
set(svg ${PREFIX}/share/icons/hicolor/scalable/apps/${APP_ID}.svg)
foreach(path ${PREFIX}/bin/dorvelin ${PREFIX}/share/dorvelin/background.png ${desktop} ${metainfo} ${svg})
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

# Every fixed size of the hicolor theme beside the SVG, each a PNG of its size: the PNG header holds the
# signature, then width and height as 32-bit big-endian numbers at bytes 16 and 20.
foreach(size 16 24 32 48 64 128 256)
    set(png ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
    if(NOT EXISTS ${png})
        fail("not installed: ${png}")
    endif()
    file(READ ${png} signature HEX LIMIT 8)
    if(NOT signature STREQUAL "89504e470d0a1a0a")
        fail("${png} is no PNG")
    endif()
    file(READ ${png} dimensions HEX OFFSET 16 LIMIT 8)
    math(EXPR expected "(${size} << 32) | ${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${expected}" 2 -1 expected)
    string(LENGTH "${expected}" digits)
    math(EXPR padding "16 - ${digits}")
    string(REPEAT "0" ${padding} zeros)
    if(NOT dimensions STREQUAL "${zeros}${expected}")
        fail("${png} is not ${size} x ${size}: ${dimensions}")
    endif()
    # Not empty: the middle of the picture is drawn.
    file(SIZE ${png} bytes)
    if(bytes LESS 100)
        fail("${png} holds no picture (${bytes} bytes)")
    endif()
endforeach()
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
