# Build constants. Every address sits on the reserved .example domain until a
# real one is given at configure time (-DVELMORANT_API_BASE_URL=...). Keys are
# never committed: pass them on the command line of a release build.
set(VELMORANT_APP_VERSION "${PROJECT_VERSION}" CACHE STRING "Marketing version shown to users and sent with quote events")
set(VELMORANT_APP_BUILD "1" CACHE STRING "Build number")
set(VELMORANT_API_BASE_URL "https://api.velmorant.example/" CACHE STRING "Base address of the service API")
set(VELMORANT_STOREFRONT_URL "https://www.pennavorth.example/" CACHE STRING "Base address of the storefront")
set(VELMORANT_DEV_STOREFRONT_URL "https://dev.pennavorth.example/" CACHE STRING "Storefront of the staff test checkout")
set(VELMORANT_SUPPORT_EMAIL "support@pennavorth.example" CACHE STRING "Support e-mail address")
set(VELMORANT_SUPPORT_PHONE "+44 20 7946 0000" CACHE STRING "Support telephone number")
set(VELMORANT_LIVE_CHAT_URL "https://chat.pennavorth.example/velmorant" CACHE STRING "Live-chat page shown in the app")
set(VELMORANT_REMOTE_SUPPORT_URL "https://remote-support.example/download/linux" CACHE STRING "Remote-support tool's Linux download page")
set(VELMORANT_REVIEW_URL "https://reviews.example/review/pennavorth.example" CACHE STRING "Review page of the storefront")
set(VELMORANT_FIND_MY_URL "https://www.icloud.com/find" CACHE STRING "Find My web page")
set(VELMORANT_CATALOGUE_HOST "catalogue.velmorant.example" CACHE STRING "Host of the hosted trade-in catalogue")
set(VELMORANT_CATALOGUE_PROJECT "velmorant-example" CACHE STRING "Project of the hosted trade-in catalogue")
set(VELMORANT_CATALOGUE_API_KEY "" CACHE STRING "API key of the hosted trade-in catalogue (empty by default)")
set(VELMORANT_ANALYTICS_APP_ID "" CACHE STRING "App ID of the usage-analytics service (empty: analytics stay in memory)")
set(VELMORANT_ANALYTICS_API_SECRET "" CACHE STRING "Secret of the usage-analytics collection endpoint (empty by default)")
set(VELMORANT_UPDATE_FEED_URL "" CACHE STRING "https address of the update feed (empty: update checks are off)")

# Signed calls sign literal paths such as "/v1/order-lookup", which match the request only while the
# base address has no path of its own.
if(NOT VELMORANT_API_BASE_URL MATCHES "^https://([A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\])(:[0-9]+)?/?$")
    message(FATAL_ERROR "VELMORANT_API_BASE_URL must be an https origin without a path, query or user "
                        "(such as https://api.example.com), not \"${VELMORANT_API_BASE_URL}\"")
endif()

# Reminders and screens build storefront pages on the origin alone, so a path would be dropped. The
# test checkout carries the serial number: https on both hosts (http to loopback only with test hooks).
set(https_origin "^https://([A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\])(:[0-9]+)?/?$")
set(loopback_origin "^http://(localhost|127\\.[0-9.]+|\\[::1\\])(:[0-9]+)?/?$")
foreach(setting VELMORANT_STOREFRONT_URL VELMORANT_DEV_STOREFRONT_URL)
    set(loopback_allowed OFF)
    if(setting STREQUAL "VELMORANT_DEV_STOREFRONT_URL" AND VELMORANT_TEST_HOOKS)
        set(loopback_allowed ON)
    endif()
    if(NOT ${setting} MATCHES "${https_origin}" AND NOT (loopback_allowed AND ${setting} MATCHES "${loopback_origin}"))
        message(FATAL_ERROR "${setting} must be an https origin without a path, query or user "
                            "(such as https://shop.example.com), not \"${${setting}}\"")
    endif()
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildConfig.h.in ${CMAKE_BINARY_DIR}/generated/BuildConfig.h @ONLY)
add_library(velmorant_config INTERFACE)
target_include_directories(velmorant_config INTERFACE ${CMAKE_BINARY_DIR}/generated)
if(VELMORANT_TEST_HOOKS)
    target_compile_definitions(velmorant_config INTERFACE VELMORANT_TEST_HOOKS=1)
endif()
