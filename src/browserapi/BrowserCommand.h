#pragma once

namespace lw {

// The window's four browser commands: the buttons Preview, Paste and the booth page, and the home
// page of the menu.
enum class BrowserCommand {
    Preview,   // writes the description and opens it in a new window
    Paste,     // fills the auction form in the browser from the listing and its description
    BoothPage, // opens the seller's booth page, then writes the description
    HomePage,  // opens the product's home page (the listing is not used)
};

} // namespace lw
