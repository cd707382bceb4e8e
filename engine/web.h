#pragma once
// Web requests: text or a picture fetched by address on one background worker, handed to the
// main thread once per frame. Game code awaits a request by watching `done`.

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A decoded picture: 8-bit RGBA, rows top to bottom, width * height * 4 bytes.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

enum class WebKind { Text, Picture };

// One request, shared between the game and the web client. The game only reads it; every field
// but `url` and `kind` is written once, on the main thread, by WebClient::deliver().
//
// Outcomes, once `done`:
// - success: both flags false, `error` empty, `status` the final HTTP status (< 400); `body`
//   holds the text (a text request) or `picture` the decoded picture (a picture request, whose
//   body is then dropped).
// - network_error: no usable HTTP response: connection refused, DNS failure, TLS failure, time-out,
//   stalled transfer, too many redirects, an address or redirect that is not http or https, a
//   body over the size limit, or "cancelled" (the client went away first). `error` says which;
//   `body` and `picture` are empty; `status` is the last status seen, 0 when none arrived.
// - protocol_error: the server answered with a status >= 400. `status` is that status, `error`
//   its status line (e.g. "HTTP/1.1 404 Not Found"), `body` the body it sent, for either kind.
// - a picture request whose body is not a picture (only PNG and JPEG are read: any other format
//   is "not a picture: not PNG or JPEG"), or a picture over the side limit: both flags false,
//   `error` says why, `picture` empty, `body` keeps the bytes that arrived. So a picture is
//   usable exactly when `error` is empty.
//
// A text request made with a TextReader also has `parsed`: what the reader made of the body, for
// every answer that brought one (error statuses too); empty when no body came, or when the reader
// failed (ran out of memory).
struct WebRequest {
  std::string url;
  WebKind kind = WebKind::Text;
  bool done = false;
  bool network_error = false;
  bool protocol_error = false;
  long status = 0;
  std::string error;
  std::string body;
  Picture picture;
  std::any parsed;
};

// Reads a text body away from the frame, so that a large one costs the game no frame time: on
// the desktop on the web worker, once the body is in; in the browser after the browser's own
// JSON parser, on a thread of its own, has cut the body down to `json_outline`.
struct TextReader {
  // Called once per body, on a thread that is not the game's, with the body (desktop) or its
  // outline cut (browser). It must touch nothing but `text` and what it returns.
  std::function<std::any(std::string_view text)> read;
  // JSON text of the shape `read` looks at: objects with the members it reads, an array with one
  // element for the shape of all of them, and "" (text), 0 (a number) or false (a truth value)
  // for what it keeps, e.g. {"Items": [{"GameId": "", "GameLink": ""}]}. The browser hands
  // `read` the body with everything else left out and every value of another type than the
  // outline's as null: the same reading, from much less text. A body that is not JSON at all
  // reaches it as empty text, and one that holds a NUL byte whole (engine/json.h refuses that
  // before parsing). Empty: `read` gets the whole body there too.
  std::string json_outline;
};

struct WebLimits {
  long connect_timeout_ms = 10000, total_timeout_ms = 30000;
  // A transfer slower than this many bytes per second for this many seconds is abandoned.
  long low_speed_bytes_per_s = 1, low_speed_time_s = 15;
  // Body sizes after any content decoding; a text limit for text requests, a picture limit for
  // picture requests (error bodies included).
  size_t max_text_bytes = 1 << 20, max_picture_bytes = 4 << 20;
  int max_picture_side = 4096;
  int max_redirects = 5;
};

// True for an http or https address (the scheme in any case) with a host after "//" (a "user@"
// before it and a ":port" after it aside) and no blank or control byte anywhere: what the command
// line takes as a feed address and what the desktop opens as a web link.
bool is_web_address(std::string_view url);

// `url` as it may stand in a log line: every byte that is not printable ASCII (controls, spaces,
// and UTF-8, which may hold characters that reorder or hide the text around them) written as
// %XX, and at most 300 characters of it, the rest counted. Addresses come from the network, so
// they are never logged as they came.
std::string printable_address(std::string_view url);

// Runs requests on one worker thread, started by the first request; several may be in flight.
// Only http and https are spoken, for redirects too, with TLS verification on. Every member is
// for the main thread. Nothing here throws. In the browser the browser's own requests do the work
// and there is no worker: the same limits and outcomes, results handed over the same way.
class WebClient {
 public:
  // The desktop client loads `library` (the system's libcurl when empty) on its worker when the
  // first request goes out; one that cannot be loaded ends every request with network_error and
  // the loader's reason. The browser's client has no library and ignores it.
  explicit WebClient(WebLimits limits = {}, std::string library = {});
  // Stops the worker. Results that had finished are handed over; every unfinished request ends
  // done with network_error and the error "cancelled". Main thread, like deliver(). Never waits
  // on the network: transfers stop where they are (a DNS lookup in progress is left to end on
  // its own thread), and a worker that does not stop within about 2 s is left behind.
  ~WebClient();
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  // Starts a request and returns it, never null, with `done` false. An address that is not
  // http:// or https:// is refused at once without touching the network: it ends with
  // network_error on the next deliver(). A request the game releases before it is done is
  // abandoned: its transfer stops and its result is thrown away.
  std::shared_ptr<WebRequest> get_text(const std::string& url);
  std::shared_ptr<WebRequest> get_picture(const std::string& url);
  // A text request whose body `reader` reads (see TextReader); the result is in `parsed`.
  std::shared_ptr<WebRequest> get_text(const std::string& url, TextReader reader);

  // Main thread, once per frame: fills in every result that finished since the last call and
  // sets its `done`. Results never reach a WebRequest any other way, so game code reads them
  // without locks.
  void deliver();

  // True when nothing is queued, running or finished but not yet delivered.
  bool idle() const;
  // How many requests are still queued or running: finished ones, delivered or not, are not
  // counted. Zero means the next deliver() hands over every result there will be.
  std::size_t in_flight() const;

  // While held, a client that has yet to open its network library waits to (requests queue and
  // go out once released): the window's first frame is drawn without the library's loading
  // competing for the process. Once open, holding changes nothing. Not held at first.
  void hold_start(bool held);

 private:
  struct Impl;
  std::shared_ptr<WebRequest> start(const std::string& url, WebKind kind, TextReader reader);
  // Shared with the worker thread, which may outlive the client (see the destructor).
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine
