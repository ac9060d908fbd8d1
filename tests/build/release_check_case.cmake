# One case of the release check: cmake -DVERSION=... -DDEV_TOOLS=... -DRELAY_DOMAINS=... -P this.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ReleaseChecks.cmake)
pelaso_check_release("${VERSION}" "${DEV_TOOLS}" "${RELAY_DOMAINS}")
