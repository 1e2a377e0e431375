// Writes the schema-facts table from the published XML schemas:
//   schema_facts <int-i.xsd> <record_layer/xml/schema_facts.cpp>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "tools/schema_facts/schema_facts_generator.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: schema_facts <entry schema> <output source>\n";
    return 2;
  }
  try {
    const std::string source = schema_facts::GenerateSource(argv[1]);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << source;
    if (!out.flush()) {
      std::cerr << "schema_facts: cannot write " << argv[2] << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "schema_facts: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
