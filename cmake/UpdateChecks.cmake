# Rules for the self-update settings, checked at configure time (also runs alone with cmake -P and
# the variables given with -D). A versioned release build must name the Ed25519 key that signs its
# release manifest and fetch that manifest over https; development builds ("dev") never update.
set(_update_key_help "Base64 of the raw 32-byte Ed25519 public key, e.g. openssl pkey -in key.pem -pubout -outform DER | tail -c 32 | base64")
if(NOT PELASO_UPDATE_PUBKEY STREQUAL "")
  string(LENGTH "${PELASO_UPDATE_PUBKEY}" _update_key_length)
  if(NOT _update_key_length EQUAL 44 OR NOT PELASO_UPDATE_PUBKEY MATCHES "^[A-Za-z0-9+/]+=$")
    message(FATAL_ERROR "PELASO_UPDATE_PUBKEY is not a key: ${_update_key_help}")
  endif()
endif()
if(NOT PELASO_VERSION STREQUAL "dev")
  if(PELASO_UPDATE_PUBKEY STREQUAL "")
    message(FATAL_ERROR "A release build (PELASO_VERSION ${PELASO_VERSION}) needs PELASO_UPDATE_PUBKEY, the key that signs its release manifest: ${_update_key_help}")
  endif()
  if(NOT PELASO_UPDATE_URL MATCHES "^https://")
    message(FATAL_ERROR "A release build (PELASO_VERSION ${PELASO_VERSION}) fetches its release manifest over https only: PELASO_UPDATE_URL is ${PELASO_UPDATE_URL}")
  endif()
endif()
