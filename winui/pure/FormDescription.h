// The text form description: objects with their class, property lines and nested objects,
//
//   object frmMain: TfrmMain
//     Caption = 'Mirevox 1.00'
//     Font.Height = -13
//     BorderIcons = [biSystemMenu, biMinimize]
//     object edMail: TEdit
//       OnClick = edMailClick
//     end
//   end
//
// read into a tree apart from any window, so it can be checked on its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct PropertyValue {
    enum class Kind { Integer, String, Identifier, Set };
    Kind kind = Kind::Integer;
    long long integer = 0;
    // The text of a string or identifier.
    std::string text;
    // The identifiers of a set.
    std::vector<std::string> items;
};

struct PropertyEntry {
    std::string name;
    PropertyValue value;
    int line = 0;
};

struct ObjectEntry {
    std::string name;
    std::string className;
    int line = 0;
    std::vector<PropertyEntry> properties;
    std::vector<ObjectEntry> children;
};

// Raises EReadError naming the line for anything that is not a well-formed description.
ObjectEntry ParseFormDescription(std::string_view text);

// Typed access for the components that take the values; each raises EReadError for a value
// of the wrong kind. The reader adds the property's name and line to the message.
int IntegerValue(const PropertyValue& value);
const std::string& StringValue(const PropertyValue& value);
const std::string& IdentifierValue(const PropertyValue& value);
bool BooleanValue(const PropertyValue& value);
const std::vector<std::string>& SetValue(const PropertyValue& value);
