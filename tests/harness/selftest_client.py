"""A small HTTPS client that the self-test runs inside the namespace.

    selftest_client.py HOST < REQUESTS_JSON

The standard input is a JSON list of {"method", "path", "headers"?, "body"?, "connect"?}; "connect"
is the name to connect to and check the certificate against (default HOST). The only trust
is the system bundle file, which inside the namespace holds the test CA alone. Prints one
JSON object: the IPv4 addresses HOST resolves to the way GLib asks, and for each
request its status, body and the headers the test looks at, or the error it met.
"""

import http.client
import json
import socket
import ssl
import sys

BUNDLE = "/etc/ssl/certs/ca-certificates.crt"


def resolve(host):
    try:
        # The engine asks for each family on its own (IPv4 only, IPv6 only), with
        # AI_ADDRCONFIG; glibc answers the IPv4 question only while some non-loopback IPv4
        # address is configured.
        infos = socket.getaddrinfo(host, 443, socket.AF_INET, socket.SOCK_STREAM, 0,
                                   socket.AI_ADDRCONFIG)
        return sorted({info[4][0] for info in infos})
    except socket.gaierror as error:
        return f"error: {error}"


def fetch(host, request, context):
    connection = http.client.HTTPSConnection(request.get("connect", host), 443,
                                             context=context, timeout=10)
    try:
        body = request.get("body")
        connection.request(request["method"], request["path"],
                           body=body.encode() if body is not None else None,
                           headers=request.get("headers", {}))
        response = connection.getresponse()
        return {"status": response.status, "body": response.read().decode(errors="replace"),
                "content_type": response.getheader("Content-Type"),
                "allow_origin": response.getheader("Access-Control-Allow-Origin"),
                "set_cookie": response.headers.get_all("Set-Cookie") or []}
    except (OSError, http.client.HTTPException) as error:
        return {"error": type(error).__name__, "detail": str(error)}
    finally:
        connection.close()


def main():
    host, requests = sys.argv[1], json.load(sys.stdin)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    context.load_verify_locations(cafile=BUNDLE)
    print(json.dumps({"resolved": resolve(host),
                      "responses": [fetch(host, r, context) for r in requests]}))


if __name__ == "__main__":
    main()
