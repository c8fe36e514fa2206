# Certificates for the loopback HTTPS servers (tests and demo). They are made at build time by
# openssl, so no private key is ever committed; each set has its own CA.
#
# orvalune_certificats(NOM <name> [HOTES <dns names...>] [IPS <addresses...>])
# defines the target certificats_<name> and sets, in the caller's scope,
#   <name>_CA   (CA certificate, PEM), <name>_CERT (server certificate), <name>_CLE (server key)
function(orvalune_certificats)
  cmake_parse_arguments(ARG "" "NOM" "HOTES;IPS" ${ARGN})
  set(dossier "${CMAKE_BINARY_DIR}/certificats/${ARG_NOM}")
  if(NOT ARG_HOTES)
    set(ARG_HOTES localhost)
  endif()
  if(NOT ARG_IPS)
    set(ARG_IPS 127.0.0.1 ::1)
  endif()
  set(san "")
  foreach(h IN LISTS ARG_HOTES)
    list(APPEND san "DNS:${h}")
  endforeach()
  foreach(ip IN LISTS ARG_IPS)
    list(APPEND san "IP:${ip}")
  endforeach()
  list(JOIN san "," san)
  set(ca "${dossier}/ca.pem")
  set(cert "${dossier}/serveur.pem")
  set(cle "${dossier}/serveur.key")
  add_custom_command(
    OUTPUT "${ca}" "${cert}" "${cle}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dossier}"
    COMMAND ${OPENSSL_EXECUTABLE} req -x509 -newkey rsa:2048 -nodes -days 3650
            -subj "/CN=ORVALUNE ${ARG_NOM} CA" -keyout "${dossier}/ca.key" -out "${ca}"
            -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
    COMMAND ${OPENSSL_EXECUTABLE} req -newkey rsa:2048 -nodes -subj "/CN=${ARG_HOTES}"
            -keyout "${cle}" -out "${dossier}/serveur.csr"
    COMMAND ${CMAKE_COMMAND} -E echo "subjectAltName=${san}" > "${dossier}/ext.cnf"
    COMMAND ${CMAKE_COMMAND} -E echo "basicConstraints=CA:FALSE" >> "${dossier}/ext.cnf"
    COMMAND ${CMAKE_COMMAND} -E echo "extendedKeyUsage=serverAuth" >> "${dossier}/ext.cnf"
    COMMAND ${OPENSSL_EXECUTABLE} x509 -req -in "${dossier}/serveur.csr" -CA "${ca}"
            -CAkey "${dossier}/ca.key" -CAcreateserial -days 825 -sha256
            -extfile "${dossier}/ext.cnf" -out "${cert}"
    VERBATIM)
  add_custom_target(certificats_${ARG_NOM} DEPENDS "${ca}" "${cert}" "${cle}")
  set(${ARG_NOM}_CA "${ca}" PARENT_SCOPE)
  set(${ARG_NOM}_CERT "${cert}" PARENT_SCOPE)
  set(${ARG_NOM}_CLE "${cle}" PARENT_SCOPE)
endfunction()
