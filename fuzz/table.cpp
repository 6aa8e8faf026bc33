// The localisation table: every language column of any text.
#include "Setup.h"
#include "ui/CSVloader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  noctel::fuzz::Setup();
  noctel::CSVloader loader;
  loader.csvFile = noctel::fuzz::Text(data, size);
  for (const char* lang : {"en", "fr", "es", "ru", "ko", "key"})
    (void)loader.GetDictionnaryValues(lang);
  noctel::Debug::Reset();  // the log keeps what it captured
  return 0;
}
