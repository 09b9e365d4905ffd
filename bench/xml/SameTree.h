#pragma once

// Whether a `CXmlDoc` and a pugixml document hold the same elements: the same
// names in the same nesting and order, each with the same attributes and
// values. pugixml keeps UTF-8; `fromUtf8` says its values must first be
// converted to GBK to compare with the document's.

#include "xml/XmlDoc.h"

#include <pugixml.hpp>

#include <string>

namespace xmlbench {

enum class PugiText { Gbk, Utf8 };

// Empty when both hold the same tree, else where they first differ.
std::string TreeDifference(CXmlDoc& ours, const pugi::xml_document& theirs, PugiText text);

} // namespace xmlbench
