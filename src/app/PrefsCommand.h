#pragma once
// `noctel prefs dump|get KEY|set KEY int|string VALUE|delete KEY [--profile DIR]`: reads and edits
// a profile's store from the command line.
#include <iosfwd>
#include <string>
#include <vector>

namespace noctel {

// args are the words after "prefs" (a leading "prefs" is skipped). Returns the exit status:
// 0 done, 1 failed (missing key, bad integer, store unusable), 2 usage error.
int RunPrefsCommand(const std::vector<std::string>& args);
int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace noctel
