'use strict';
// A page opened as a file: the browser refuses its modules and the program's code, so this
// plain script says why the page does not start, and how to serve it. Served, it does nothing.
(function () {
  if (location.protocol !== 'file:') return;
  const status = document.getElementById('status');
  const text = 'Diese Seite muss von einem Webserver kommen: als Datei geöffnet, darf der Browser ' +
    'das Spiel nicht laden.\nIm Quellordner startet „make serve“ einen Webserver ' +
    '(dann http://localhost:8000/ öffnen); jeder Webserver für statische Dateien geht auch, ' +
    'etwa „python3 -m http.server“ im Ordner der Seite.';
  console.error(document.body.dataset.program + ': ' + text);
  status.textContent = text;
  status.classList.add('fault');
  status.setAttribute('role', 'alert');
})();
