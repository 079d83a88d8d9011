// Renders the activity table the way the service's page does: from data, in one pass.
(function () {
  "use strict";
  const events = ["Signed in", "Plan renewed", "Device added", "Password changed", "Storage upgraded", "Invoice paid", "Shared folder", "Signed out"];
  const devices = ["Laptop · Linux", "Phone · Android", "Tablet", "Desktop · Windows", "Browser"];
  const places = ["Lisbon", "Warsaw", "Toronto", "Nairobi", "Osaka", "Quito", "Tallinn"];
  const rows = [];
  let seed = 20240314;
  function next(n) { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; }
  for (let i = 0; i < 200; i += 1) {
    const day = new Date(Date.UTC(2024, 2, 14) - i * 86400000 * 0.7);
    const amount = next(5) === 0 ? (next(9000) / 100 + 1).toFixed(2) + " €" : "";
    rows.push("<tr><td>" + day.toISOString().slice(0, 10) + "</td><td>" + events[next(events.length)] + "</td><td>" +
      devices[next(devices.length)] + "</td><td>" + places[next(places.length)] + "</td><td class=\"num\">" + amount + "</td></tr>");
  }
  document.getElementById("rows").innerHTML = rows.join("");
})();
