# The maker's details in one place: the version texts, the About and quick help windows, the desktop entry and
# the AppStream file all take them from here. The maker is made up; its domain is one that never resolves.
set(DORVELIN_MAKER_COMPANY "Kavrin Software-Manufaktur")
set(DORVELIN_MAKER_NAME "Inh. Jonas Kavrin")
set(DORVELIN_MAKER_RIGHTS "Copyright © 2026 Kavrin Software-Manufaktur")
set(DORVELIN_MAKER_STREET "Lindenweg 12")
set(DORVELIN_MAKER_TOWN "12345 Musterstadt")
set(DORVELIN_MAKER_EMAIL "info@kavrin.example")
set(DORVELIN_MAKER_PHONE "0123 456789-0")
set(DORVELIN_MAKER_WEB "www.kavrin.example")
set(DORVELIN_APP_ID "example.kavrin.Dorvelin")

set(DORVELIN_MESSAGE_HOST "${DORVELIN_MAKER_WEB}" CACHE STRING
    "Host name of the web server that the maker's message is fetched from over HTTPS")
