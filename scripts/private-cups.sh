# A private CUPS instance for the printing tests (sourced by scripts/test, not run).
# Its own configuration, spool, log and socket in one folder, and two cups-pdf queues
# "nodira-pdf-1" (A4, the default) and "nodira-pdf-2" (Letter) whose PDFs land in out-1/ and
# out-2/; the log folder's page_log names each job with its title, and spool/ keeps each job's
# document as the queue received it (d<job>-001). The cups-pdf backend
# reads its settings only from /etc/cups, so the daemon runs in a mount namespace of its own
# where /etc/cups is the private configuration folder: nothing of the system's is changed and
# no system service is used. Needs root (the namespace and the backend); otherwise it says so.
#
#   nodira_start_private_cups FOLDER   exports CUPS_SERVER (the socket) and
#                                      NODIRA_TEST_CUPS (the folder) when it is up
#   nodira_stop_private_cups           stops it (also run at exit)

NODIRA_CUPS_PID=""

nodira_start_private_cups() {
  local root=$1
  if [ "$(id -u)" -ne 0 ]; then
    echo "Private CUPS not started (not root): the printing tests on real queues are skipped."
    return 0
  fi
  local cupsd ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
  cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
  if [ ! -x "$cupsd" ] || [ ! -x /usr/lib/cups/backend/cups-pdf ] || [ ! -f "$ppd" ] || ! command -v unshare >/dev/null; then
    echo "Private CUPS not started (cups, printer-driver-cups-pdf or unshare missing): the printing tests on real queues are skipped."
    return 0
  fi
  rm -rf "$root"
  mkdir -p "$root"/{etc/ppd,spool/tmp,cache,state,log,run,out-1,out-2,cups-pdf-spool}
  chmod 0755 "$root" "$root"/run
  chmod 0710 "$root"/spool
  chown root:lp "$root"/spool "$root"/spool/tmp 2>/dev/null || true
  chmod 1777 "$root"/spool/tmp "$root"/out-1 "$root"/out-2
  local socket="$root/run/cups.sock"
  cat > "$root/etc/cupsd.conf" <<CONF
LogLevel warn
Listen $socket
Browsing No
WebInterface No
DefaultAuthType None
PageLogFormat %p %j %u %{job-name}
PreserveJobFiles Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat > "$root/etc/cups-files.conf" <<CONF
ServerRoot /etc/cups
RequestRoot $root/spool
TempDir $root/spool/tmp
CacheDir $root/cache
StateDir $root/state
ErrorLog $root/log/error_log
AccessLog $root/log/access_log
PageLog $root/log/page_log
FatalErrors config
CONF
  local n
  for n in 1 2; do
    cat > "$root/etc/cups-pdf-nodira-pdf-$n.conf" <<CONF
Out $root/out-$n
AnonDirName $root/out-$n
Spool $root/cups-pdf-spool
Log $root/log
Cut -1
Label 0
CONF
  done
  unshare --mount --propagation private sh -c \
    'mount --bind "$1/etc" /etc/cups && exec "$2" -f -c /etc/cups/cupsd.conf -s /etc/cups/cups-files.conf' \
    sh "$root" "$cupsd" >"$root/log/cupsd.out" 2>&1 &
  NODIRA_CUPS_PID=$!
  trap nodira_stop_private_cups EXIT
  local i
  for i in $(seq 1 100); do
    [ -S "$socket" ] && break
    if ! kill -0 "$NODIRA_CUPS_PID" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if [ ! -S "$socket" ]; then
    echo "Private CUPS could not start (see $root/log): the printing tests on real queues are skipped."
    cat "$root/log/cupsd.out" "$root/log/error_log" 2>/dev/null | tail -5
    nodira_stop_private_cups
    return 0
  fi
  # The second queue's paper is Letter, so that a change of printer shows whose defaults it takes.
  local paper
  for n in 1 2; do
    paper=A4
    [ "$n" = 2 ] && paper=Letter
    if ! lpadmin -h "$socket" -p "nodira-pdf-$n" -v "cups-pdf:/nodira-pdf-$n" -P "$ppd" -o "PageSize=$paper" -E; then
      echo "Private CUPS: the queue nodira-pdf-$n could not be made: the printing tests on real queues are skipped."
      nodira_stop_private_cups
      return 0
    fi
  done
  lpadmin -h "$socket" -d nodira-pdf-1
  export CUPS_SERVER="$socket"
  export NODIRA_TEST_CUPS="$root"
  echo "Private CUPS on $socket with the queues nodira-pdf-1 and nodira-pdf-2 (output in $root/out-1, out-2)."
}

nodira_stop_private_cups() {
  if [ -n "$NODIRA_CUPS_PID" ]; then
    kill "$NODIRA_CUPS_PID" 2>/dev/null || true
    wait "$NODIRA_CUPS_PID" 2>/dev/null || true
    NODIRA_CUPS_PID=""
  fi
}
