// Values of the forms the schemas give elements (record_layer/xml/schema/value_forms.h),
// read off the generated table: one a form takes, and some it refuses.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "record_layer/xml/schema/value_forms.h"

namespace fixture {

// A value the form takes; `i` varies it where the form allows.
std::string ValueOfForm(const nist::XmlElementForm& form, size_t i = 0);

// Values of the wrong form for it: a day that does not exist, a code of
// another list or a code's number spelled otherwise, text where a number,
// date, duration or binary value is, a value past a bound or outside a
// pattern (its start matched, then more) or a length. (The schemas may take one of them through another
// member of a union.)
std::vector<std::string> ValuesRefusedBy(const nist::XmlElementForm& form);

}  // namespace fixture
