// A static file server for the built page, on 127.0.0.1 only. Run directly it serves the
// folder given (scripts/web gives the web build's site folder) and prints the address; the
// browser tests start it in-process on a free port.
//
// The files are served by serve-static, which refuses any path that climbs out of the folder
// (in whatever escape it comes) and answers a malformed one with 400; whatever it cannot serve
// gets a bare status here, and a request the HTTP parser rejects gets 400, so no request can
// end the server. An address as long as a browser sends is answered with the page, which
// trims the options it cannot use. Text and the program go compressed (brotli, gzip or
// deflate, by the compression module) to a client that accepts it.
//
//   node web/serve.mjs FOLDER [PORT]
import { createServer } from 'node:http';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import compression from 'compression';
import serveStatic from 'serve-static';

// Above the longest address a browser sends (2 MB), with room for the other headers.
const MAX_HEADER_BYTES = 3 * 1024 * 1024;

export function serve(folder, port = 0) {
  const compress = compression();
  const files = serveStatic(resolve(folder), {
    dotfiles: 'deny',
    fallthrough: false,
    redirect: false,
    // Revalidate every time: a new build is seen at the next load.
    setHeaders: (response) => response.setHeader('Cache-Control', 'no-cache'),
  });
  const server = createServer({ maxHeaderSize: MAX_HEADER_BYTES }, (request, response) => {
    const failed = (error) => {
      response.statusCode = error?.status ?? error?.statusCode ?? 500;
      response.end();
    };
    compress(request, response, (error) => {
      if (error) failed(error);
      else files(request, response, failed);
    });
  });
  server.on('clientError', (_error, socket) => {
    if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
    else socket.destroy();
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => {
      done({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2];
  if (!folder) {
    console.error('usage: node web/serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const { url } = await serve(folder, Number(process.argv[3] ?? 8080));
  console.log(`Kelvora is served at ${url}`);
}
