# Configures a test build whose schemas' folder is missing (cmake -P, with
# SOURCE, BUILD, GENERATOR and MISSING set): the configure must fail, naming
# what is missing.
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -G ${GENERATOR} -DPELLOMAR_GUI=OFF -DPELLOMAR_BENCH=OFF
    -DPELLOMAR_XML_SCHEMAS_DIR=${MISSING}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "a test build without the XML schemas was configured:\n${output}")
endif()
string(FIND "${output}" "${MISSING}/XMLschemas/int-i/1.0/int-i.xsd" named)
if(named EQUAL -1)
  message(FATAL_ERROR "the configure failed without naming the missing schemas:\n${output}")
endif()
