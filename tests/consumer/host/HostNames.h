#pragma once
// Names a host may well have of its own; they must live beside the library's without a clash.

#include <string>
#include <vector>

using TStrings = std::vector<std::string>;

std::string Trim(const std::string &Text);
double Now();

class TComponent {
 public:
  std::string Name;
};
