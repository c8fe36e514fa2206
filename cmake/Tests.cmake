# orvalune_enregistrer_test(<target> [TIMEOUT <seconds>])
# Registers any test executable (QtTest or Qt Quick Test) with ctest, on the offscreen platform.
function(orvalune_enregistrer_test nom)
  cmake_parse_arguments(ARG "" "TIMEOUT" "" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  add_test(NAME ${nom} COMMAND ${nom})
  set_tests_properties(${nom} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${ARG_TIMEOUT})
endfunction()

# orvalune_test(<name> SOURCES <files...> [LIBS <targets...>])
# One QtTest executable of the core, registered as above.
function(orvalune_test nom)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${nom} ${ARG_SOURCES})
  target_link_libraries(${nom} PRIVATE orvalune_noyau Qt6::Test ${ARG_LIBS})
  orvalune_enregistrer_test(${nom})
endfunction()
