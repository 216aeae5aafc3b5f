# Run by CPack once the files are in place, before they are packed: strips
# the program as Debian's own tools do, with the sections that only name the
# compiler.
set(program
    "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_QUORVIN_BINDIR}/VandrelQuorvin")
if(NOT EXISTS "${program}")
  message(FATAL_ERROR "strip-program: ${program} is missing")
endif()
execute_process(
  COMMAND "${CPACK_QUORVIN_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
  COMMAND_ERROR_IS_FATAL ANY)
