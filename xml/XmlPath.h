#pragma once

// `XmlPath`: an element path as the find functions take it. Steps are names
// separated by "/"; a name runs to the first of " =/[]". A step may carry
// one bracket (a number from 1, "@" and an attribute name with an optional
// "=" and a quoted or plain value, or a name); the path may end with "/@"
// and an attribute name. Brackets and later steps are checked for syntax
// only: matching compares the first step's name.

#include <string_view>

enum class XmlPathClass {
    Any,      // no path or an empty one: the next element, whatever its name
    Name,     // elements whose tag name is the first step's name
    Absolute, // begins with "/": matches nothing
    Anywhere, // begins with "//": matches nothing
    Invalid,  // a syntax error: matches nothing
};

struct XmlPath {
    XmlPathClass pathClass = XmlPathClass::Any;
    std::string_view firstStep;

    static XmlPath Parse(const char* path);
};
