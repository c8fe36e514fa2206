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

# orvalune_enregistrer_tests_qml(<target> <folder>)
# One ctest entry per Qt Quick Test file `tst_*.qml` of <folder>, named `<target>/<file>` (without
# `.qml`), each running <target> on that file alone (`-input`): a failure names its file, and
# `ctest -R <target>` still runs them all. A file added to the folder is picked up at the next
# build.
function(orvalune_enregistrer_tests_qml cible dossier)
  file(GLOB fichiers CONFIGURE_DEPENDS "${dossier}/tst_*.qml")
  foreach(fichier IN LISTS fichiers)
    get_filename_component(nom "${fichier}" NAME_WE)
    add_test(NAME ${cible}/${nom} COMMAND ${cible} -input "${fichier}")
    set_tests_properties(${cible}/${nom} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
  endforeach()
endfunction()

# orvalune_test(<name> SOURCES <files...> [LIBS <targets...>])
# One QtTest executable of the core, registered as above.
function(orvalune_test nom)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${nom} ${ARG_SOURCES})
  target_link_libraries(${nom} PRIVATE orvalune_noyau Qt6::Test ${ARG_LIBS})
  orvalune_enregistrer_test(${nom})
endfunction()

# orvalune_enregistrer_test_atspi(<name> <target>)
# Registers <target> once more as <name>, run under a real AT-SPI bridge on a virtual display
# (tests/interface/espace/sous_atspi.sh), where the tools exist; nothing otherwise.
function(orvalune_enregistrer_test_atspi nom cible)
  find_program(ORVALUNE_XVFB_RUN xvfb-run)
  find_program(ORVALUNE_DBUS_RUN_SESSION dbus-run-session)
  find_program(ORVALUNE_BUS_ATSPI at-spi-bus-launcher
    PATHS /usr/libexec /usr/lib/at-spi2-core NO_DEFAULT_PATH)
  if(ORVALUNE_XVFB_RUN AND ORVALUNE_DBUS_RUN_SESSION AND ORVALUNE_BUS_ATSPI)
    add_test(NAME ${nom}
      COMMAND "${PROJECT_SOURCE_DIR}/tests/interface/espace/sous_atspi.sh" $<TARGET_FILE:${cible}>)
    set_tests_properties(${nom} PROPERTIES TIMEOUT 300)
    if(ORVALUNE_SANITISEURS)
      # Under the real bridge (xcb, D-Bus) a few QObjects made while Qt handles the bridge's
      # events are still held at exit (2 KB, and two blocks of a library unloaded by then); they
      # are not attributed yet, so LeakSanitizer alone is off here: ASan and UBSan still run.
      set_tests_properties(${nom} PROPERTIES ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
    endif()
  endif()
endfunction()
