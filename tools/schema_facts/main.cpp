// Writes the schema-facts and value-forms tables from the published XML schemas:
//   schema_facts <int-i.xsd> <record_layer/xml/schema/schema_facts.cpp> <record_layer/xml/schema/schema_value_forms.cpp>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "tools/schema_facts/schema_facts_generator.h"
#include "tools/schema_facts/schema_value_forms_generator.h"

namespace {

// Turns one entry schema into two generated C++ sources and reports the outcome as an exit code: 0
// for success, 1 for a failed read or write, 2 for wrong arguments. Both texts are built before
// either file is opened, so a schema error leaves the existing tables untouched.
bool Write(const char* path, const std::string& source) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << source;
  // Flushing first brings out errors still hidden in the buffer.
  if (out.flush()) return true;
  std::cerr << "schema_facts: cannot write " << path << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: schema_facts <entry schema> <facts source> <value forms source>\n";
    return 2;
  }
  try {
    const std::string facts = schema_facts::GenerateSource(argv[1]);
    const std::string forms = schema_facts::GenerateValueFormsSource(argv[1]);
    if (!Write(argv[2], facts) || !Write(argv[3], forms)) return 1;
  } catch (const std::exception& e) {
    std::cerr << "schema_facts: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
