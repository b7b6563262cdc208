# Settings of the system that are chosen when it is built, never written into
# the sources. Each becomes a string macro of the same name in the generated
# header "build_settings.hpp" of the target wexor_settings, so that changing
# one rebuilds only the files that include it.
set(WEXOR_SETTING_LINES "")

macro(wexor_setting name default doc)
  set(${name} "${default}" CACHE STRING "${doc}")
  string(REPLACE "\\" "\\\\" _wexor_value "${${name}}")
  string(REPLACE "\"" "\\\"" _wexor_value "${_wexor_value}")
  string(APPEND WEXOR_SETTING_LINES "#define ${name} \"${_wexor_value}\"\n")
endmacro()

# The host tool's OAuth client, with which identity token requests authenticate.
wexor_setting(WEXOR_IAM_CLIENT_ID "vc" "Client id of identity token requests")
wexor_setting(WEXOR_IAM_CLIENT_SECRET "vc" "Client secret of identity token requests")

wexor_setting(WEXOR_CF_COMMUNITY_PLUGIN_REPO_URL "https://plugins.cloudfoundry.org"
              "Address of the Cloud Foundry community plugin repository that a new Cloud Foundry configuration lists")

# The provider's cloud domains, after the service name in the service host
# ("<region>.wexor-iaas.<domain>"), and the test cloud's name that the region
# messages show.
wexor_setting(WEXOR_CLOUD_DOMAIN "cloud.velto.example" "Domain of the production cloud")
wexor_setting(WEXOR_TEST_CLOUD_DOMAIN "test.cloud.velto.example" "Domain of the test cloud")
wexor_setting(WEXOR_TEST_CLOUD_NAME "test.cloud.velto.example"
              "Name of the test cloud, as the region messages show it")

# The platform services that list the account's service instances: the
# resource controller and the global catalog, on the production and the test
# cloud (host names only; the scheme is https).
wexor_setting(WEXOR_RESOURCE_CONTROLLER_HOST "resource-controller.cloud.velto.example"
              "Host of the production cloud's resource controller")
wexor_setting(WEXOR_TEST_RESOURCE_CONTROLLER_HOST "resource-controller.test.cloud.velto.example"
              "Host of the test cloud's resource controller")
wexor_setting(WEXOR_GLOBAL_CATALOG_HOST "globalcatalog.cloud.velto.example"
              "Host of the production cloud's global catalog")
wexor_setting(WEXOR_TEST_GLOBAL_CATALOG_HOST "globalcatalog.test.cloud.velto.example"
              "Host of the test cloud's global catalog")

# Written only when a setting changes, so that its readers rebuild then only.
set(_wexor_settings_root ${CMAKE_BINARY_DIR}/generated/settings)
file(WRITE ${CMAKE_BINARY_DIR}/build_settings.hpp.new
     "// Generated from the build settings; do not edit.\n#pragma once\n\n${WEXOR_SETTING_LINES}")
configure_file(${CMAKE_BINARY_DIR}/build_settings.hpp.new
               ${_wexor_settings_root}/build_settings.hpp COPYONLY)
add_library(wexor_settings INTERFACE)
target_include_directories(wexor_settings INTERFACE ${_wexor_settings_root})
