// The demo's pictures that events show over the map.
#include "DemoArt.h"

namespace demo {

TCanvas DrawEmblem() {
  TCanvas c(64, 64);
  // A gold ring around a night-blue field, a kestrel's white "K" and a red mark at the top that
  // shows which way the emblem is turned.
  c.Disc(32, 32, 30, Rgb(0xf0c020));
  c.Disc(32, 32, 26, Rgb(0x182868));
  c.Text(32 - TCanvas::TextWidth("K", 4) / 2, 18, "K", Rgb(0xf8f8f8), 4);
  c.Fill(29, 2, 6, 6, Rgb(0xe02020));
  c.Outline(0, 0, 64, 64, Rgb(0x101018));
  return c;
}

}  // namespace demo
