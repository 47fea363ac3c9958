#pragma once
// Test hook of the notice writer, for the tests of the libraries that write
// notices: while a CapturaAvisos lives, notices go to it instead of standard
// output, as whole lines (without their line feed) in the order written. A
// muted writer sends nothing here either. The program never uses this.

#include <mutex>
#include <string>
#include <vector>

namespace fendrix_hal::aviso {

class CapturaAvisos {
 public:
  CapturaAvisos();  // only one at a time
  ~CapturaAvisos();
  CapturaAvisos(const CapturaAvisos&) = delete;
  CapturaAvisos& operator=(const CapturaAvisos&) = delete;

  std::vector<std::string> lineas() const;  // a copy, in order
  void limpiar();

  void recibir(std::string linea);  // called by the writer

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lineas_;
};

}  // namespace fendrix_hal::aviso
