#pragma once

// The documents the XML benchmarks parse, built the same way on every run.

#include <cstddef>
#include <string>

namespace xmlbench {

// A document shaped like the system's own catalogues and settings, in GBK:
// a declaration, nested groups of some two hundred tag names, attributes
// with numbers, digests, paths, Chinese names and references, texts,
// comments and CDATA sections; at least `minimumBytes` long.
std::string RealShapedDocument(std::size_t minimumBytes);

// `depth` elements nested in one another, each with a name of its own, and
// their end tags.
std::string DeepDocument(std::size_t depth);

} // namespace xmlbench
