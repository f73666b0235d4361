# Firebird 3 client library and the OO API headers (firebird/Interface.h).
find_path(FIREBIRD_INCLUDE_DIR firebird/Interface.h PATHS /usr/include /usr/local/include)
find_library(FIREBIRD_LIBRARY NAMES fbclient PATHS /usr/lib/x86_64-linux-gnu /usr/lib /usr/local/lib)
if(NOT FIREBIRD_INCLUDE_DIR OR NOT FIREBIRD_LIBRARY)
  message(FATAL_ERROR "Firebird client not found: install firebird-dev and libfbclient2")
endif()
add_library(Firebird::fbclient UNKNOWN IMPORTED)
set_target_properties(Firebird::fbclient PROPERTIES
  IMPORTED_LOCATION ${FIREBIRD_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${FIREBIRD_INCLUDE_DIR})
