# What the calendar tests and the publishing benchmark run beside the program: a real CalDAV server (Radicale),
# a Python 3 that has the independent CalDAV and iCalendar readers, and openssl for a server certificate. Found
# once at configure time; a missing tool leaves its path empty and the tests that need it fail with its name.
find_program(DORVELIN_RADICALE radicale)
find_program(DORVELIN_OPENSSL openssl)

# The first python3 on the path may be one without Debian's modules (pyenv and the like); take the first that
# imports both readers, the system's own first.
set(DORVELIN_CALENDAR_PYTHON "")
find_program(python_on_path python3)
foreach(candidate /usr/bin/python3 ${python_on_path})
    if(NOT DORVELIN_CALENDAR_PYTHON AND EXISTS ${candidate})
        execute_process(COMMAND ${candidate} -c "import caldav, icalendar"
            RESULT_VARIABLE import_result OUTPUT_QUIET ERROR_QUIET)
        if(import_result EQUAL 0)
            set(DORVELIN_CALENDAR_PYTHON ${candidate})
        endif()
    endif()
endforeach()
if(NOT DORVELIN_CALENDAR_PYTHON)
    message(WARNING "No python3 with the caldav and icalendar modules (scripts/deps.sh installs them)")
endif()
if(NOT DORVELIN_RADICALE)
    set(DORVELIN_RADICALE "")
    message(WARNING "Radicale not found (scripts/deps.sh installs it)")
endif()
if(NOT DORVELIN_OPENSSL)
    set(DORVELIN_OPENSSL "")
endif()

add_library(dorvelin_calendar_tools INTERFACE)
target_compile_definitions(dorvelin_calendar_tools INTERFACE
    DORVELIN_RADICALE="${DORVELIN_RADICALE}"
    DORVELIN_CALENDAR_PYTHON="${DORVELIN_CALENDAR_PYTHON}"
    DORVELIN_OPENSSL="${DORVELIN_OPENSSL}"
    DORVELIN_CALENDAR_SCRIPTS="${PROJECT_SOURCE_DIR}/tests/calendar")
