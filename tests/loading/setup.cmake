# This program loads no client library by itself, and lays out folders of libraries for the driver to find.
set(material ${CMAKE_CURRENT_BINARY_DIR}/loading)
file(MAKE_DIRECTORY ${material})

# CT-Library as it was before release 15: under its older name, and without scrollable cursors.
file(STRINGS ${PROJECT_SOURCE_DIR}/src/client/open_client.h entry_points REGEX "CS_PUBLIC ct_")
list(FILTER entry_points EXCLUDE REGEX "ct_scroll_fetch")
list(TRANSFORM entry_points REPLACE ".*CS_PUBLIC (ct_[a-z_]+).*" "\\1=libsybct.\\1")
list(JOIN entry_points "\n" forwards)
file(CONFIGURE OUTPUT ${material}/libct.def CONTENT "EXPORTS\n${forwards}\n")
add_library(libct SHARED ${material}/libct.def)
set_target_properties(libct PROPERTIES LINKER_LANGUAGE C RUNTIME_OUTPUT_DIRECTORY ${material})

# Copies of znresource.dll signed with two throwaway certificates, and a driver that trusts the first.
foreach(signer publisher stranger)
  set(certificate ${material}/${signer}.crt)
  if(NOT EXISTS ${certificate})
    execute_process(COMMAND openssl req -x509 -newkey rsa:2048 -nodes -days 36500 -subj /CN=${signer}
                            -addext extendedKeyUsage=codeSigning -keyout ${material}/${signer}.key -out ${certificate}
                    ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set(signed ${material}/signed_by_${signer}.dll)
  add_custom_command(OUTPUT ${signed} DEPENDS znresource
                     COMMAND ${CMAKE_COMMAND} -E rm -f ${signed}
                     COMMAND osslsigncode sign -certs ${certificate} -key ${material}/${signer}.key
                             -in $<TARGET_FILE:znresource> -out ${signed} > /dev/null)
  target_sources(loading_tests PRIVATE ${signed})
endforeach()

execute_process(COMMAND openssl x509 -in ${material}/publisher.crt -noout -fingerprint -sha1
                OUTPUT_VARIABLE thumbprint OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE ".*=|:" "" thumbprint ${thumbprint})
add_driver(zntav_with_signer "0123456789012345678901234567890123456789;${thumbprint}")
set_target_properties(zntav_with_signer PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${material})
add_dependencies(loading_tests libct zntav_with_signer)

foreach(locale zh_CN da_DK de_DE es_ES fr_FR it_IT ja_JP nl_NL nb_NO sv_SE)
  add_test(NAME loading_${locale} COMMAND loading_tests --gtest_brief=1 --gtest_filter=*InTheirLanguage)
  set_tests_properties(loading_${locale} PROPERTIES ENVIRONMENT LC_ALL=${locale}.UTF-8)
endforeach()
