// The entry point of the page: the program on the browser host, with the page's record.
#include <memory>

#include "browser_host.h"
#include "console.h"
#include "page_record.h"
#include "program.h"

int main() {
  const std::unique_ptr<rt::Host> host = rt::makeBrowserHost();
  static const std::unique_ptr<rt::TestRecorder> record = rt::makePageRecorder();
  rt::Console console(*host);
  rt::Program program(console);
  program.setRecorder(record.get());
  program.run();
}
