// SPDX-License-Identifier: MIT

// A plain script, run before the page's modules: where they cannot start,
// it says so instead of leaving the page loading for ever. That is the page
// opened from a file (browsers run no modules from file:// addresses), a
// script that did not load or would not link, and a browser without
// modules. It also registers the service worker, which keeps the site for
// offline use, and offers a new version when one is ready: here, not in the
// modules, so that a new version reaches a page whose modules do not start.
(function () {
    "use strict";
    var root = document.documentElement;
    function say(text) {
        document.getElementById("message").textContent = text;
        root.setAttribute("data-program", "unavailable");
    }
    if (location.protocol === "file:") {
        say("This page cannot run from a file: browsers run its scripts only from a web server. Serve its " +
            "folder, e.g. python3 -m http.server --bind 127.0.0.1 --directory FOLDER 8000, and open " +
            "http://127.0.0.1:8000/.");
        return;
    }
    var why = null;
    window.addEventListener("error", function (event) {
        var target = event.target;
        // A module's own file names it better than the script that needs it.
        if (target && target.tagName === "LINK")
            why = target.href.split("/").pop() + " did not load";
        else if (target && target.tagName === "SCRIPT")
            why = why || target.src.split("/").pop() + ", or a module it imports, did not load";
        else if (event.message)
            why = why || event.message;
    }, true);
    window.addEventListener("load", function () {
        if (root.getAttribute("data-script") === null)
            say("The page could not start: " + (why || "its scripts did not run, and this browser may " +
                "be too old for them") + ". Reloading the page may help.");
        if ("serviceWorker" in navigator)
            navigator.serviceWorker.register("sw.js").then(function (registration) {
                // (None where a browser's driver blocks service workers.)
                if (registration)
                    watch(registration);
            }, function () {});
    });

    // A new version that waits is offered, never forced on a page in use:
    // the visitor's click lets it take over, and the page reloads once it
    // has. (Once no page of the old version is open, it takes over itself.)
    function watch(registration) {
        function offer() {
            // (A first version is in waiting too, for a moment.)
            if (!registration.waiting || !registration.active || document.getElementById("update"))
                return;
            var note = document.createElement("p");
            note.id = "update";
            note.setAttribute("role", "status");
            note.innerHTML = "A new version is ready \u2014 <button type=\"button\">reload</button>";
            note.lastChild.onclick = function () {
                // Another page of the site may have let it take over already.
                if (!registration.waiting)
                    return location.reload();
                navigator.serviceWorker.oncontrollerchange = function () {
                    location.reload();
                };
                registration.waiting.postMessage("update");
            };
            (document.querySelector("main") || document.body).appendChild(note);
        }
        offer();
        registration.onupdatefound = function () {
            var worker = registration.installing;
            worker.onstatechange = function () {
                if (worker.state === "installed")
                    offer();
            };
        };
    }
})();
