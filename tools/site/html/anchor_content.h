// An anchor's content as a tree that a script can build again node by node, for link code that
// must hide an address standing among markup there.
#pragma once

#include "site/html/html_anchors.h"

#include <optional>
#include <string>

class PageTree;

// The content of `anchor` (an anchor of `tree` on the page) as JSON: an array of its child nodes,
// each text a string, each element an array of its name, its attributes as one array of names
// and values in turn, then its own children; comments left out. Nothing, with the reason, where
// the content holds what a built node would not do as the written one does: a script or an
// event-handler attribute, which would run (or not) otherwise, a template, a frame, an embedded
// object, SVG or MathML, or an attribute name a script cannot set.
std::optional<std::string> ContentStructure(const PageTree& tree, const Anchor& anchor,
                                            std::string& reason);
